object ConstBOForm: TConstBOForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Константы блока обработки'
  ClientHeight = 488
  ClientWidth = 737
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox1: TGroupBox
    Left = 8
    Top = 8
    Width = 337
    Height = 433
    Caption = 'Таблица подключений'
    TabOrder = 0
    object TableConnection: TAdvStringGrid
      Left = 12
      Top = 20
      Width = 313
      Height = 185
      ColCount = 3
      RowCount = 9
      FixedRows = 1
      DefaultRowHeight = 20
      FixedColWidth = 64
      ScrollBars = ssNone
      TabOrder = 0
      Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
      ColWidths = (
        64
        120
        120)
    end
    object WriteTableConnection: TAdvGlowButton
      Left = 12
      Top = 320
      Width = 313
      Height = 25
      Caption = '#62 Запись таблицы подключений'
      TabOrder = 1
      OnClick = WriteTableConnectionClick
    end
    object ReadTableConnection: TAdvGlowButton
      Left = 12
      Top = 352
      Width = 313
      Height = 25
      Caption = '#63 Чтение таблицы подключений'
      TabOrder = 2
      OnClick = ReadTableConnectionClick
    end
    object ReadSignaturesConnectionTable: TAdvGlowButton
      Left = 12
      Top = 384
      Width = 313
      Height = 25
      Caption = '#64 Чтение сигнатур таблицы подключений'
      TabOrder = 3
      OnClick = ReadSignaturesConnectionTableClick
    end
  end
  object GroupBox2: TGroupBox
    Left = 352
    Top = 8
    Width = 377
    Height = 433
    Caption = 'Таблица констант БО'
    TabOrder = 1
    object Const_BO: TAdvStringGrid
      Left = 12
      Top = 20
      Width = 353
      Height = 205
      ColCount = 2
      RowCount = 10
      FixedRows = 0
      DefaultRowHeight = 20
      FixedColWidth = 248
      ScrollBars = ssNone
      TabOrder = 0
      Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
      MouseActions.DirectEdit = True
      OnGetEditorType = Const_BOGetEditorType
      OnEllipsClick = Const_BOEllipsClick
      ColWidths = (
        248
        96)
    end
    object WriteConstBO: TAdvGlowButton
      Left = 12
      Top = 320
      Width = 353
      Height = 25
      Caption = '#65 Запись'
      TabOrder = 1
      OnClick = WriteConstBOClick
    end
    object ReadConstBO: TAdvGlowButton
      Left = 12
      Top = 352
      Width = 353
      Height = 25
      Caption = '#66 Чтение'
      TabOrder = 2
      OnClick = ReadConstBOClick
    end
    object SignBO: TAdvGlowButton
      Left = 12
      Top = 384
      Width = 353
      Height = 25
      Caption = '#67 Чтение сигнатур'
      TabOrder = 3
      OnClick = SignBOClick
    end
  end
  object CloseWindow: TAdvGlowButton
    Left = 624
    Top = 452
    Width = 105
    Height = 25
    Caption = 'Закрыть'
    TabOrder = 2
    OnClick = CloseWindowClick
  end
end
