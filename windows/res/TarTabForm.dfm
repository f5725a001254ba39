object TarTabForm: TTarTabForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Градуировочные таблицы'
  ClientHeight = 500
  ClientWidth = 521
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
  object Label1: TLabel
    Left = 8
    Top = 6
    Width = 300
    Height = 24
    Caption = 'Градуировочные таблицы'
    Font.Charset = RUSSIAN_CHARSET
    Font.Color = clNavy
    Font.Height = -19
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object TarTabPageControl: TAdvPageControl
    Left = 8
    Top = 36
    Width = 313
    Height = 444
    ActivePage = AdvTabSheet1
    ActiveFont.Charset = RUSSIAN_CHARSET
    ActiveFont.Color = clWindowText
    ActiveFont.Height = -11
    ActiveFont.Name = 'Tahoma'
    ActiveFont.Style = [fsBold]
    DefaultTabColor = clLime
    ActiveColor = clSkyBlue
    TabBackGroundColor = clSkyBlue
    TabMargin.RightMargin = 0
    TabOverlap = 0
    TabOrder = 0
    object AdvTabSheet1: TAdvTabSheet
      Caption = 'Таблица 1'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable1: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_1: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet2: TAdvTabSheet
      Caption = 'Таблица 2'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable2: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_2: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet3: TAdvTabSheet
      Caption = 'Таблица 3'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable3: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_3: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet4: TAdvTabSheet
      Caption = 'Таблица 4'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable4: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_4: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet5: TAdvTabSheet
      Caption = 'Таблица 5'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable5: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_5: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet6: TAdvTabSheet
      Caption = 'Таблица 6'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable6: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_6: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet7: TAdvTabSheet
      Caption = 'Таблица 7'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable7: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_7: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
    object AdvTabSheet8: TAdvTabSheet
      Caption = 'Таблица 8'
      Color = clSkyBlue
      ColorTo = clNone
      TabColor = clLime
      TabColorTo = clNone
      object TarTable8: TAdvStringGrid
        Left = 4
        Top = 4
        Width = 297
        Height = 377
        ColCount = 3
        RowCount = 353
        FixedRows = 1
        FixedCols = 1
        DefaultRowHeight = 18
        DefaultColWidth = 104
        ScrollBars = ssVertical
        TabOrder = 0
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        ColWidths = (
          48
          112
          112)
      end
      object VolMore65535_8: TAdvOfficeCheckBox
        Left = 4
        Top = 388
        Width = 297
        Height = 20
        TabOrder = 1
        Caption = 'Объем резервуара превышает 50 000 литров'
      end
    end
  end
  object WriteTablToBo: TAdvGlowButton
    Left = 336
    Top = 60
    Width = 177
    Height = 25
    Caption = 'Запись таблицы'
    TabOrder = 1
    OnClick = WriteTablToBoClick
  end
  object ReadTblFromBO: TAdvGlowButton
    Left = 336
    Top = 92
    Width = 177
    Height = 25
    Caption = 'Чтение таблицы'
    TabOrder = 2
    OnClick = ReadTblFromBOClick
  end
  object SignTarTab: TAdvGlowButton
    Left = 336
    Top = 124
    Width = 177
    Height = 25
    Caption = 'Сигнатура'
    TabOrder = 3
    OnClick = SignTarTabClick
  end
  object ActionName: TLabel
    Left = 336
    Top = 168
    Width = 177
    Height = 13
    Caption = 'Запись'
    Visible = False
  end
  object TarTabProgress: TAdvProgressBar
    Left = 336
    Top = 186
    Width = 177
    Height = 18
    Max = 11
    Position = 0
    Visible = False
  end
  object CloseBtn: TAdvGlowButton
    Left = 336
    Top = 455
    Width = 177
    Height = 25
    Caption = 'Закрыть'
    TabOrder = 4
    OnClick = CloseBtnClick
  end
end
