object ShowcaseForm: TShowcaseForm
  Left = 120
  Top = 80
  BorderStyle = bsDialog
  Caption = 'Controls'
  ClientHeight = 392
  ClientWidth = 560
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  ShowHint = True
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object TopPanel: TPanel
    Left = 0
    Top = 0
    Width = 560
    Height = 33
    Align = alTop
    BevelOuter = bvNone
    Caption = 'Настройка и отладка системы РК-4Т'
    Color = clWhite
    Font.Color = clNavy
    Font.Height = -13
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 0
  end
  object NameLabel: TLabel
    Left = 12
    Top = 48
    Width = 60
    Height = 13
    Caption = 'Адрес &БО:'
    FocusControl = GroupBox1
  end
  object RightLabel: TLabel
    Left = 120
    Top = 48
    Width = 100
    Height = 13
    Alignment = taRightJustify
    AutoSize = False
    Caption = 'справа'
  end
  object GroupBox1: TGroupBox
    Left = 12
    Top = 70
    Width = 208
    Height = 110
    Caption = 'Режим'
    TabOrder = 1
    object CheckBox1: TCheckBox
      Left = 12
      Top = 20
      Width = 180
      Height = 17
      Caption = 'Активный режим'
      Checked = True
      State = cbChecked
      TabOrder = 0
    end
    object CheckBox2: TCheckBox
      Left = 12
      Top = 40
      Width = 180
      Height = 17
      AllowGrayed = True
      Caption = 'Опрос датчиков'
      State = cbGrayed
      TabOrder = 1
    end
    object RadioButton1: TRadioButton
      Left = 12
      Top = 62
      Width = 90
      Height = 17
      Caption = 'COM1'
      Checked = True
      TabOrder = 2
      TabStop = True
    end
    object RadioButton2: TRadioButton
      Left = 104
      Top = 62
      Width = 90
      Height = 17
      Caption = 'COM2'
      TabOrder = 3
    end
    object DisabledCheck: TCheckBox
      Left = 12
      Top = 84
      Width = 180
      Height = 17
      Caption = 'Недоступно'
      Enabled = False
      TabOrder = 4
    end
  end
  object Shape1: TShape
    Left = 236
    Top = 48
    Width = 40
    Height = 40
    Brush.Color = clLime
    Pen.Color = clGreen
    Shape = stCircle
  end
  object Shape2: TShape
    Left = 284
    Top = 48
    Width = 56
    Height = 40
    Brush.Color = 16744448
    Shape = stRoundRect
  end
  object Bevel1: TBevel
    Left = 236
    Top = 96
    Width = 104
    Height = 84
    Shape = bsFrame
  end
  object Image1: TImage
    Left = 252
    Top = 108
    Width = 72
    Height = 60
    Center = True
  end
  object SpeedButton1: TSpeedButton
    Left = 352
    Top = 48
    Width = 23
    Height = 22
    GroupIndex = 1
    Down = True
    Caption = 'A'
  end
  object SpeedButton2: TSpeedButton
    Left = 376
    Top = 48
    Width = 23
    Height = 22
    GroupIndex = 1
    Caption = 'B'
  end
  object FlatButton: TSpeedButton
    Left = 404
    Top = 48
    Width = 60
    Height = 22
    Flat = True
    Caption = 'Flat'
  end
  object ScrollBar1: TScrollBar
    Left = 352
    Top = 80
    Width = 196
    Height = 17
    Max = 50
    PageSize = 10
    Position = 20
    TabOrder = 2
  end
  object VertBar: TScrollBar
    Left = 530
    Top = 104
    Width = 17
    Height = 76
    Kind = sbVertical
    TabOrder = 3
  end
  object ScrollBox1: TScrollBox
    Left = 352
    Top = 104
    Width = 170
    Height = 76
    TabOrder = 4
    object InnerPanel: TPanel
      Left = 4
      Top = 4
      Width = 220
      Height = 100
      BevelInner = bvLowered
      Caption = 'прокрутка'
      TabOrder = 0
    end
  end
  object PageControl1: TPageControl
    Left = 12
    Top = 190
    Width = 330
    Height = 150
    ActivePage = TabSheet1
    TabOrder = 5
    object TabSheet1: TTabSheet
      Caption = 'Каналы'
      object Label2: TLabel
        Left = 8
        Top = 8
        Width = 290
        Height = 40
        AutoSize = False
        Caption = 'Многострочная метка, которая переносит слова по ширине.'
        WordWrap = True
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Графики'
    end
    object TabSheet3: TTabSheet
      Caption = 'Мнемонически'
    end
  end
  object TabControl1: TTabControl
    Left = 352
    Top = 190
    Width = 196
    Height = 150
    TabOrder = 6
    TabPosition = tpBottom
    Tabs.Strings = (
      'Один'
      'Два'
      'Три')
    TabIndex = 1
  end
  object OkButton: TButton
    Left = 312
    Top = 356
    Width = 75
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 7
  end
  object CancelButton: TButton
    Left = 392
    Top = 356
    Width = 75
    Height = 25
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'Отмена'
    ModalResult = 2
    TabOrder = 8
  end
  object HelpButton: TBitBtn
    Left = 472
    Top = 356
    Width = 76
    Height = 25
    Anchors = [akRight, akBottom]
    Kind = bkHelp
    TabOrder = 9
  end
  object YesButton: TBitBtn
    Left = 12
    Top = 356
    Width = 90
    Height = 25
    Action = SaveAction
    TabOrder = 10
  end
  object DisabledButton: TButton
    Left = 108
    Top = 356
    Width = 90
    Height = 25
    Caption = 'Недоступна'
    Enabled = False
    TabOrder = 11
  end
  object ActionList1: TActionList
    Left = 200
    Top = 8
    object SaveAction: TAction
      Caption = '&Сохранить'
      Hint = 'Сохранить таблицу'
      ShortCut = 16467
      OnExecute = SaveActionExecute
    end
  end
end
